// Command utf16 prints, for each line of standard input (bytes in hex), the
// UTF-16 that syscall.UTF16FromString makes of them, in hex, or "err" for a
// NUL byte: the oracle of base/wide_path_windows.h's toUtf16.
package main

import (
	"bufio"
	"encoding/hex"
	"fmt"
	"os"
	"syscall"
)

func main() {
	sc := bufio.NewScanner(os.Stdin)
	for sc.Scan() {
		b, _ := hex.DecodeString(sc.Text())
		u, err := syscall.UTF16FromString(string(b))
		if err != nil {
			fmt.Println("err")
			continue
		}
		for _, c := range u[:len(u)-1] {
			fmt.Printf("%04x", c)
		}
		fmt.Println()
	}
}
