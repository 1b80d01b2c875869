// Package p is a sample.
package p

import "fmt"
import x "os"

// Doc comment for K.
const (
	K = iota // first
	L
	MM int = 5 /* five */
)

var a, b = 1, 2
var (
	A    = T{Name: "a", Count: 1}
	BBBB = &T{
		Name:  "b",
		Count: 2,
	}
	C = f(1,
		2)
)

/* block */
var D = -a + b*c - (d/e)&^f

func F(a, b int, c string) (n int, err error) {
	x := a + b
	y, z := g(x), h()
	n += x << 2
	n++
	fmt.Println(a.b.
		c(1, 2,
			3))
	return n, nil
}

func G() int  { return 1 }
func HH() int { return 22 }

func H(
	a int,
	b string,
) vask.Table {
	t := vask.Table{
		Name:         a,
		DerivedTable: b, // trailing
	}
	// before return
	return t
}
