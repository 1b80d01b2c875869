// The oracle of the Windows suite: built with GOOS=windows and run under the
// same Wine as vask.exe, it shows what Go itself does there. With
// ORACLE_ARGS=1 in its environment it only prints os.Args, one per line,
// which is how the suite learns how Go splits a command line it spawns.
//
//	oracle args ARG...        os.Args, one per line, each quoted by strconv.Quote
//	oracle write HEX          the bytes of HEX to standard output, in one write
//	oracle writeerr HEX       the same to standard error
//	oracle clean PATH...      filepath.Clean of each path, one per line
//	oracle now                the local time, as vask's header line has it
//	oracle format FILE        go/format.Source of FILE, or its error
//	oracle spawn APP HEX      runs APP with HEX as its exact command line, its
//	                         standard streams this process's own, and exits
//	                         with its status
//	oracle spawnargs APP HEX  the same with ORACLE_ARGS=1 in APP's environment
//	oracle exit N             exits with status N
//	oracle readfile PATH      the error of os.ReadFile(PATH), or "ok"
//	oracle writefile PATH     the error of os.WriteFile(PATH, ..., 0644), or "ok"
package main

import (
	"encoding/hex"
	"fmt"
	"go/format"
	"os"
	"os/exec"
	"path/filepath"
	"strconv"
	"syscall"
	"time"
)

func main() {
	if os.Getenv("ORACLE_ARGS") == "1" {
		for _, a := range os.Args {
			fmt.Println(a)
		}
		return
	}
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
	case "readfile":
		_, err := os.ReadFile(os.Args[2])
		printError(err)
	case "writefile":
		printError(os.WriteFile(os.Args[2], []byte("package p\n"), 0644))
	case "spawn", "spawnargs":
		line, err := hex.DecodeString(os.Args[3])
		if err != nil {
			os.Exit(2)
		}
		cmd := exec.Command(os.Args[2])
		cmd.SysProcAttr = &syscall.SysProcAttr{CmdLine: string(line)}
		cmd.Stdout = os.Stdout
		cmd.Stderr = os.Stderr
		if os.Args[1] == "spawnargs" {
			cmd.Env = append(os.Environ(), "ORACLE_ARGS=1")
		}
		err = cmd.Run()
		if exit, ok := err.(*exec.ExitError); ok {
			os.Exit(exit.ExitCode())
		}
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(125)
		}
	default:
		os.Exit(2)
	}
}

func printError(err error) {
	if err == nil {
		fmt.Println("ok")
		return
	}
	fmt.Println(err)
}
