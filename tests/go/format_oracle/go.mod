module vask.test/formatoracle

go 1.19
