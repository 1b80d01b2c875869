CREATE TABLE "quoted" (
  a int
);
