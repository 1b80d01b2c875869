CREATE TABLE q (
  a text DEFAULT 'x,"y', -- it's here
  b int,
  c int -- last
);
