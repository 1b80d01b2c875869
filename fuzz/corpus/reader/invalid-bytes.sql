CREATE TABLE t (
  a varchar(10) DEFAULT 'ÿÀ¯',
  b í € int
);
