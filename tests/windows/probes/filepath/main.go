// Command filepath prints filepath.Clean, filepath.Base and filepath.Join
// (of the line before and the line) for each line of standard input, one
// line each, quoted: run under Wine against a driver of base/path.h that
// prints the same, and compare.
package main

import (
	"bufio"
	"fmt"
	"os"
	"path/filepath"
)

func main() {
	sc := bufio.NewScanner(os.Stdin)
	prev := ""
	for sc.Scan() {
		p := sc.Text()
		fmt.Printf("%q %q %q\n", filepath.Clean(p), filepath.Base(p), filepath.Join(prev, p))
		prev = p
	}
}
