CREATE TABLE children (
  id int
);
CREATE TABLE Categories (
  id int
);
CREATE TABLE buses (
  id int
);
