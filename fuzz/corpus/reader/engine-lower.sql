CREATE TABLE t (
  a int
) engine=InnoDB default charset=utf8mb4;
