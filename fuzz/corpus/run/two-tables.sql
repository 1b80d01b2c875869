CREATE TABLE users (
  id int,
  email text NOT NULL
);
CREATE TABLE order_items (
  id int,
  order_id int,
  qty int
);
