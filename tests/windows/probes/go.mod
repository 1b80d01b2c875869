module example.com/vask/tests/windows/probes

go 1.19
