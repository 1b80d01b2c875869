package main

import "syscall"

func hide(name string) error {
	p, err := syscall.UTF16PtrFromString(name)
	if err != nil {
		return err
	}
	return syscall.SetFileAttributes(p, syscall.FILE_ATTRIBUTE_HIDDEN)
}

func attrs(name string) uint32 {
	p, _ := syscall.UTF16PtrFromString(name)
	a, _ := syscall.GetFileAttributes(p)
	return a
}
