// Command formatoracle formats Go source files with go/format, the library
// behind gofmt, so that tests can hold vask's own formatter to it.
//
// Without arguments it formats standard input once: the formatted text goes
// to standard output, or the error message and a line feed to standard
// error with exit status 1.
//
// With -version it prints the Go release it was built with, whose go/format
// it is (runtime.Version, such as go1.19.8).
//
// With -serve it answers requests on standard input until it ends, so that a
// test pays for one process, not one per input. A request is a 4-byte
// big-endian length and that many bytes of source; the answer is one byte,
// 'o' for formatted output or 'e' for an error message, then a 4-byte
// big-endian length and the text.
package main

import (
	"bufio"
	"encoding/binary"
	"fmt"
	"go/format"
	"go/parser"
	"go/token"
	"io"
	"os"
	"runtime"
	"strings"
)

// formatFile formats src as gofmt formats a file. go/format.Source also
// takes lists of declarations or statements; a file without a package
// clause is an error for gofmt, and for vask, so it is one here, with the
// message of that first parse.
func formatFile(src []byte) ([]byte, error) {
	_, err := parser.ParseFile(token.NewFileSet(), "", src, parser.ParseComments|parser.SkipObjectResolution)
	if err != nil && strings.Contains(err.Error(), "expected 'package'") {
		return nil, err
	}
	return format.Source(src)
}

func serve(in io.Reader, out *bufio.Writer) error {
	var size [4]byte
	for {
		if _, err := io.ReadFull(in, size[:]); err == io.EOF {
			return nil
		} else if err != nil {
			return err
		}
		src := make([]byte, binary.BigEndian.Uint32(size[:]))
		if _, err := io.ReadFull(in, src); err != nil {
			return err
		}
		kind, text := byte('o'), []byte(nil)
		if formatted, err := formatFile(src); err != nil {
			kind, text = 'e', []byte(err.Error())
		} else {
			text = formatted
		}
		binary.BigEndian.PutUint32(size[:], uint32(len(text)))
		out.WriteByte(kind)
		out.Write(size[:])
		out.Write(text)
		if err := out.Flush(); err != nil {
			return err
		}
	}
}

func main() {
	if len(os.Args) == 2 && os.Args[1] == "-serve" {
		if err := serve(bufio.NewReader(os.Stdin), bufio.NewWriter(os.Stdout)); err != nil {
			fmt.Fprintln(os.Stderr, "formatoracle:", err)
			os.Exit(2)
		}
		return
	}
	if len(os.Args) == 2 && os.Args[1] == "-version" {
		fmt.Println(runtime.Version())
		return
	}
	if len(os.Args) != 1 {
		fmt.Fprintln(os.Stderr, "usage: formatoracle [-serve | -version]")
		os.Exit(2)
	}
	src, err := io.ReadAll(os.Stdin)
	if err != nil {
		fmt.Fprintln(os.Stderr, "formatoracle:", err)
		os.Exit(2)
	}
	formatted, err := formatFile(src)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	os.Stdout.Write(formatted)
}
