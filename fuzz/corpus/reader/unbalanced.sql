CREATE TABLE u (
  a int CHECK ((a > 0),
  b int) ,
  c int
);
