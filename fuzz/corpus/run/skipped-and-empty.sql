CREATE TABLE schema_migrations (
  version text
);
CREATE TABLE empties (
);
