CREATE TABLE w (
  a 	 int ,
  b int,
  `c` 　text　
);
