CREATE TABLE notes (
  body text DEFAULT 'a"b\\c	',
  x int DEFAULT ' ﻿​'
);
