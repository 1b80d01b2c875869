CREATE TABLE t (
  2fa_enabled bool
);
