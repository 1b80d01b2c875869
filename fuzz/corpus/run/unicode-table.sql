CREATE TABLE Kelvins (
  ſ int,
  s int
);
