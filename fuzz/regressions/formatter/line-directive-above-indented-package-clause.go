//line
 package db

func F() T {
	t := T{
		Nalane: 4,
	}
	return t
}
