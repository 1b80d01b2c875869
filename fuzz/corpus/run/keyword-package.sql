CREATE TABLE types (
  id int
);
