CREATE TABLE IF NOT EXISTS `public`.`orders` (
  `id` int,
  `total` numeric(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id`)
);
