CREATE TABLE ſessions_K (
  id int,
  note text DEFAULT '  '
);
