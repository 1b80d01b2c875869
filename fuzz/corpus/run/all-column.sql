CREATE TABLE people (
  all int,
  user_id int,
  user__id int
);
