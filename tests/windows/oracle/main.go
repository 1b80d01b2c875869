// The oracle of the Windows suite: built with GOOS=windows and run under the
// same Wine as vask.exe, it shows what Go itself does there.
//
//	probe args ARG...        os.Args, one per line, each quoted by strconv.Quote
//	probe write HEX          the bytes of HEX to standard output, in one write
//	probe writeerr HEX       the same to standard error
//	probe clean PATH...      filepath.Clean of each path, one per line
//	probe now                the local time, as vask's header line has it
//	probe format FILE        go/format.Source of FILE, or its error
//	probe exit N             exits with status N
package main

import (
	"encoding/hex"
	"fmt"
	"go/format"
	"os"
	"path/filepath"
	"strconv"
	"time"
)

func main() {
	if len(os.Args) < 2 {
		os.Exit(2)
	}
	switch os.Args[1] {
	case "args":
		for _, a := range os.Args {
			fmt.Println(strconv.Quote(a))
		}
	case "write", "writeerr":
		b, err := hex.DecodeString(os.Args[2])
		if err != nil {
			os.Exit(2)
		}
		f := os.Stdout
		if os.Args[1] == "writeerr" {
			f = os.Stderr
		}
		f.Write(b)
	case "clean":
		for _, p := range os.Args[2:] {
			fmt.Println(filepath.Clean(p))
		}
	case "now":
		fmt.Println(time.Now().Format("2006-01-02 15:04:05"))
	case "format":
		src, err := os.ReadFile(os.Args[2])
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(2)
		}
		out, err := format.Source(src)
		if err != nil {
			fmt.Println(err)
			os.Exit(1)
		}
		os.Stdout.Write(out)
	case "exit":
		n, _ := strconv.Atoi(os.Args[2])
		os.Exit(n)
	default:
		os.Exit(2)
	}
}
