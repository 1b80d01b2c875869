// hdr

// Package doc.
package p // after package

// Import doc.
import "a" // after import
import /* before path */ "b"

var ( // after paren
	// lead A
	A = 1 // line A
	/* lead B */ B = 2
	C /* mid */ = 3
	// trailing group comment
)

var X = f( /* first */ 1, /* second */ 2)
var Y = T{ /* empty */ }
var Z = T{
	// only comment
}

func F( /* no params */ ) {
	/* start */ x := 1
	x = 2 // two
	// between

	// after empty line
	return /* nothing */
	// last
}

func G() { /* one-liner comment */ }

// EOF comment
