// Command probe prints what Go's os and path/filepath packages do on
// Windows, one line per case, as the oracle for vask's Windows file seam.
// Build: GOOS=windows GOARCH=amd64 go build -o probe.exe ./os
// Run it under wine64 in an empty scratch directory.
package main

import (
	"bufio"
	"fmt"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
)

func show(what string, err error) {
	if err == nil {
		fmt.Printf("%s: ok\n", what)
		return
	}
	fmt.Printf("%s: %v\n", what, err)
}

func main() {
	if len(os.Args) > 1 && os.Args[1] == "hold" {
		// Holds the file open as Go opens it, until standard input closes.
		f, err := os.Open(os.Args[2])
		show("hold", err)
		buf := make([]byte, 1)
		os.Stdin.Read(buf)
		f.Close()
		return
	}
	_, err := os.ReadFile("nosuch.sql")
	show("read missing", err)
	_, err = os.ReadFile(`nosuchdir\schema.sql`)
	show("read in missing dir", err)
	_, err = os.ReadFile("")
	show("read empty", err)
	_, err = os.ReadFile("a\x00b")
	show("read nul", err)
	os.Mkdir("adir", 0o755)
	_, err = os.ReadFile("adir")
	show("read dir", err)
	err = os.WriteFile("adir", []byte("x"), 0o644)
	show("write dir", err)
	os.WriteFile("afile", []byte("x"), 0o644)
	err = os.WriteFile(`afile\x.go`, []byte("x"), 0o644)
	show("write under file", err)
	err = os.MkdirAll(`afile\sub`, 0o755)
	show("mkdirall under file", err)
	err = os.MkdirAll("afile", 0o755)
	show("mkdirall file", err)
	err = os.MkdirAll(`new\a\b\.`, 0o755)
	show("mkdirall dot", err)
	err = os.Mkdir("adir", 0o755)
	show("mkdir exists", err)
	err = os.Mkdir("NUL", 0o755)
	show("mkdir nul", err)
	os.WriteFile("ro.go", []byte("x"), 0o444)
	err = os.WriteFile("ro.go", []byte("y"), 0o644)
	show("write readonly", err)
	os.WriteFile("hidden.go", []byte("x"), 0o644)
	show("attrib hidden", hide("hidden.go"))
	err = os.WriteFile("hidden.go", []byte("y"), 0o644)
	show("write hidden", err)
	fmt.Printf("attributes after: ro.go %#x hidden.go %#x\n", attrs("ro.go"), attrs("hidden.go"))
	os.WriteFile("address.go", []byte("x"), 0o644)
	show("write other case", os.WriteFile("ADDRESS.go", []byte("y"), 0o644))
	heldOverwrite()
	err = os.WriteFile("bad\xffname.go", []byte("x"), 0o644)
	show("write invalid utf8", err)
	entries, _ := os.ReadDir(".")
	for _, e := range entries {
		if strings.HasPrefix(strings.ToLower(e.Name()), "address") {
			fmt.Printf("listed %q\n", e.Name())
		}
	}
	for _, e := range entries {
		if strings.HasPrefix(e.Name(), "bad") {
			fmt.Printf("listed %q\n", e.Name())
		}
	}
	long := `C:\` + strings.Repeat(`abcdefghij\`, 30)
	show("mkdirall long", os.MkdirAll(long, 0o755))
	show("write long", os.WriteFile(long+"x.go", []byte("x"), 0o644))
	data, err := os.ReadFile(long + "x.go")
	fmt.Printf("read long: %q %v\n", data, err)
	for _, p := range []string{"", ".", "a/b/../c", `a\\b\.\c\`, `C:`, `C:\..\a`, `C:a\..\..\b`, `\\srv\share`, `//srv/share/x/../y`,
		`\\srv`, `a/../c:`, `/a/b`, `..\..\a`, `\\.\pipe\x`, `C:/`, `c:\\`} {
		fmt.Printf("clean %q = %q; base = %q\n", p, filepath.Clean(p), filepath.Base(p))
	}
	for _, p := range [][2]string{{"", ""}, {"a", ""}, {"", "b"}, {"a", "b"}, {"C:", "b"}, {"C:", ""}, {`\`, `\b`},
		{`\\`, "b"}, {"/", "/srv/share"}, {`\\srv\share`, "x"}, {"db", "schema.go"}, {"a/", "/b"}} {
		fmt.Printf("join %q %q = %q\n", p[0], p[1], filepath.Join(p[0], p[1]))
	}
}

// heldOverwrite writes and renames over a file that another process holds
// open as Go opens files (shared for reading and writing, not deleting).
func heldOverwrite() {
	os.WriteFile("held.go", []byte("old"), 0o644)
	os.WriteFile("held.tmp", []byte("renamed"), 0o644)
	holder := exec.Command(os.Args[0], "hold", "held.go")
	in, _ := holder.StdinPipe()
	out, _ := holder.StdoutPipe()
	holder.Start()
	line, _ := bufio.NewReader(out).ReadString('\n')
	fmt.Print(line)
	show("write held", os.WriteFile("held.go", []byte("new"), 0o644))
	show("rename over held", os.Rename("held.tmp", "held.go"))
	in.Close()
	holder.Wait()
	data, _ := os.ReadFile("held.go")
	fmt.Printf("held.go now %q\n", data)
}
