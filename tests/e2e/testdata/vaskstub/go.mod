module example.com/vask

go 1.19
