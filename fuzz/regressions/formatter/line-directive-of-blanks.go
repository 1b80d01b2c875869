package d
func F() {
//line 

}