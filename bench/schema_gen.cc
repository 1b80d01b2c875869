/*
 * Builds SQL dump text in memory: a preamble, then for each table a choice of columns and the
 * statements around it in MySQL or PostgreSQL form, then a closing comment. A second entry point
 * puts one very long enum line into a single table instead. One random sequence runs through a
 * whole call, so the text depends on the order and number of draws as well as on the seed. An
 * added, dropped or moved draw changes what later draws give.
 */
#include "bench/schema_gen.h"

#include <array>
#include <numeric>
#include <string_view>
#include <vector>

namespace vask::bench {
namespace {

// splitmix64: tiny, fast and the same on every platform, unlike the
// standard library's distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // The state only ever steps by an odd constant, with unsigned wraparound, so it visits all
    // 2^64 values before it repeats. The mixing below works on a copy and does not feed back into
    // it.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n-1; n must not be 0. The remainder favours small values slightly, which does not
  // matter for limits this far below 2^64.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }

 private:
  uint64_t state_;
};

// Both views point at string literals, which last as long as the program, so a type can be handed
// on without copying its text.
struct ColumnTemplate {
  std::string_view name;
  std::string_view type;
};

// Types as the dump tools write them, with defaults that hold commas,
// doubled quotes, backslashes, parentheses and non-ASCII text. None holds a
// semicolon, an odd number of quote characters or a parenthesis inside
// quotes, which would end the statement or swallow later columns.
constexpr std::array<ColumnTemplate, 32> kMysqlColumns{{
    {"user_id", "bigint unsigned NOT NULL"},
    {"email", "varchar(255) NOT NULL DEFAULT ''"},
    {"display_name",
     "varchar(128) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci DEFAULT NULL COMMENT 'shown to others, may be "
     "empty'"},
    {"status", "enum('new','active','suspended','deleted') NOT NULL DEFAULT 'new'"},
    {"price", "decimal(10,2) NOT NULL DEFAULT '0.00'"},
    {"created_at", "timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP"},
    {"updated_at", "timestamp NULL DEFAULT NULL ON UPDATE CURRENT_TIMESTAMP"},
    {"is_active", "tinyint(1) NOT NULL DEFAULT '1'"},
    {"payload", "json DEFAULT NULL"},
    {"notes", "text COMMENT 'free text, in the customer''s own words'"},
    {"ratio", "double NOT NULL DEFAULT '0'"},
    {"flags", "set('a','b','c') NOT NULL DEFAULT 'a,b'"},
    {"birth_date", "date DEFAULT NULL"},
    {"country_code", "char(2) NOT NULL DEFAULT 'US'"},
    {"ip_address", "varbinary(16) DEFAULT NULL"},
    {"score", "int NOT NULL DEFAULT '0' COMMENT 'points, never negative'"},
    {"title", "varchar(200) NOT NULL DEFAULT 'untitled, draft'"},
    {"win_path", "varchar(260) DEFAULT 'C:\\\\Users\\\\Public'"},
    {"label", "varchar(64) DEFAULT 'caf\xC3\xA9' COMMENT '\xC3\xA9tiquette, affich\xC3\xA9\x65'"},
    {"uuid", "binary(16) NOT NULL"},
    {"latitude", "decimal(9,6) DEFAULT NULL"},
    {"duration", "time NOT NULL DEFAULT '00:00:00'"},
    {"year_founded", "year DEFAULT NULL"},
    {"color", "varchar(7) NOT NULL DEFAULT '#ffffff'"},
    {"tags", "varchar(255) NOT NULL DEFAULT 'red,green,blue'"},
    {"description", "mediumtext COLLATE utf8mb4_unicode_ci"},
    {"quantity", "smallint unsigned NOT NULL DEFAULT '1'"},
    {"amount_cents", "bigint NOT NULL DEFAULT '0'"},
    {"deleted_at", "datetime(6) DEFAULT NULL"},
    {"locale", "varchar(10) NOT NULL DEFAULT 'en_US'"},
    {"retries", "tinyint unsigned NOT NULL DEFAULT '3'"},
    {"total", "decimal(12,2) GENERATED ALWAYS AS ((`price` * `quantity`)) STORED"},
}};

// Names must be unique within the list and must not be "id", which pickTable() adds itself; the
// same holds for the MySQL list. The path in win_path has single backslashes here and doubled ones
// there: the PostgreSQL preamble turns standard_conforming_strings on, which makes a backslash
// plain text, while MySQL treats it as an escape by default.
constexpr std::array<ColumnTemplate, 32> kPostgresColumns{{
    {"user_id", "bigint NOT NULL"},
    {"email", "character varying(255) DEFAULT ''::character varying NOT NULL"},
    {"display_name", "character varying(128) COLLATE pg_catalog.\"default\""},
    {"status", "text DEFAULT 'new'::text NOT NULL"},
    {"price", "numeric(10,2) DEFAULT 0.00 NOT NULL"},
    {"created_at", "timestamp with time zone DEFAULT now() NOT NULL"},
    {"updated_at", "timestamp without time zone"},
    {"is_active", "boolean DEFAULT true NOT NULL"},
    {"payload", "jsonb DEFAULT '{\"kind\": \"none\", \"n\": 0}'::jsonb"},
    {"notes", "text DEFAULT 'it''s fine, really'::text"},
    {"ratio", "double precision DEFAULT 0 NOT NULL"},
    {"tags", "text[] DEFAULT '{}'::text[] NOT NULL"},
    {"birth_date", "date"},
    {"country_code", "character(2) DEFAULT 'US'::bpchar NOT NULL"},
    {"ip_address", "inet"},
    {"score", "integer DEFAULT 0 NOT NULL"},
    {"title", "text DEFAULT 'untitled, draft'::text"},
    {"win_path", "text DEFAULT 'C:\\Users\\Public'::text"},
    {"label", "character varying(64) DEFAULT 'caf\xC3\xA9'::character varying"},
    {"uuid", "uuid DEFAULT gen_random_uuid() NOT NULL"},
    {"latitude", "numeric(9,6)"},
    {"duration", "interval DEFAULT '00:00:00'::interval"},
    {"search_vector", "tsvector"},
    {"color", "character varying(7) DEFAULT '#ffffff'::character varying NOT NULL"},
    {"sort_order", "integer DEFAULT 100 NOT NULL"},
    {"description", "text"},
    {"quantity", "smallint DEFAULT 1 NOT NULL"},
    {"amount_cents", "bigint DEFAULT 0 NOT NULL"},
    {"deleted_at", "timestamp(6) with time zone"},
    {"locale", "text DEFAULT 'en_US'::text NOT NULL"},
    {"retries", "smallint DEFAULT 3 NOT NULL"},
    {"total", "numeric(12,2) GENERATED ALWAYS AS ((price * (quantity)::numeric)) STORED"},
}};

// Plural nouns that take different singular rules (s, ies, es, ches, ves,
// irregular), so that the naming code is exercised as in real schemas.
constexpr std::array<std::string_view, 16> kTableNouns{
    "users",  "order_items", "categories", "addresses", "invoices", "boxes",    "matches", "wives",
    "people", "line_items",  "statuses",   "accounts",  "payments", "sessions", "dishes",  "events",
};
// None ends in a digit, so the table number that follows a prefix can be told from it.
constexpr std::array<std::string_view, 8> kTablePrefixes{"app",  "shop", "crm", "billing",
                                                         "auth", "cms",  "erp", "audit"};

// pickTable() uses one index array, sized by the MySQL list, for both lists, and its conditional
// expression needs the two arrays to have the same type.
static_assert(kMysqlColumns.size() == kPostgresColumns.size());

// The first entry of columns is the id column. Names are owned because some get a number appended,
// while types stay views of literals.
struct TableColumns {
  std::string name;
  std::vector<std::pair<std::string, std::string_view>> columns;  // name, type
};

// The id column and then columns-1 more, drawn without repetition while the
// templates last and numbered after that, so that names stay unique.
TableColumns pickTable(const SchemaShape& shape, size_t index, Random& random) {
  TableColumns t;
  // The index alone keeps names apart, however often prefix and noun repeat: index 9 takes prefix
  // 9 % 8 = 1 and gives "shop9_" plus a drawn noun.
  t.name = std::string(kTablePrefixes[index % kTablePrefixes.size()]) + std::to_string(index) + "_" +
           std::string(kTableNouns[random.below(kTableNouns.size())]);
  const auto& templates = shape.style == DumpStyle::kMysql ? kMysqlColumns : kPostgresColumns;
  t.columns.emplace_back("id", shape.style == DumpStyle::kMysql ? "bigint unsigned NOT NULL AUTO_INCREMENT"
                                                                : "bigint NOT NULL");
  std::array<size_t, kMysqlColumns.size()> order;
  std::iota(order.begin(), order.end(), size_t{0});
  // A Fisher-Yates shuffle; i + 1 lets an entry stay where it is. It takes 31 draws whatever
  // shape.columns is, so within one style the same seed gives the same table names and the same
  // leading columns at any width.
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random.below(i + 1)]);
  // Starts at 1 because id is already in place; a shape of 0 or 1 columns therefore gives id
  // alone.
  for (size_t k = 1; k < shape.columns; ++k) {
    const ColumnTemplate& c = templates[order[(k - 1) % order.size()]];
    std::string name(c.name);
    // With 32 templates, k = 1 to 32 use each name once as it is. At k = 33 the index wraps to
    // order[0], and a first column "email" comes back as "email_33".
    if (k > order.size()) name += "_" + std::to_string(k);
    t.columns.emplace_back(std::move(name), c.type);
  }
  return t;
}

void appendMysqlPreamble(std::string& out) {
  out +=
      "-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)\n"
      "--\n"
      "-- Host: localhost    Database: app\n"
      "-- ------------------------------------------------------\n"
      "-- Server version\t8.0.36\n\n"
      "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
      "/*!50503 SET NAMES utf8mb4 */;\n"
      "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
      "/*!40103 SET TIME_ZONE='+00:00' */;\n"
      "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n\n";
}

// Takes three draws per table, in the order of the text: unique key, foreign key, counter start.
// Each is made whether or not its clause is written, so every table uses up the same number.
void appendMysqlTable(std::string& out, const TableColumns& t, Random& random) {
  out += "--\n-- Table structure for table `" + t.name + "`\n--\n\n";
  out += "DROP TABLE IF EXISTS `" + t.name + "`;\n";
  out += "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n";
  out += "/*!50503 SET character_set_client = utf8mb4 */;\n";
  out += "CREATE TABLE `" + t.name + "` (\n";
  for (const auto& [name, type] : t.columns) {
    out += "  `";
    out += name;
    out += "` ";
    out += type;
    // A comma can follow every column, the last one too, because the primary key line comes next
    // in any case. The optional lines after that bring their own leading comma.
    out += ",\n";
  }
  out += "  PRIMARY KEY (`id`)";
  const std::string& second = t.columns.size() > 1 ? t.columns[1].first : t.columns[0].first;
  if (random.below(2) == 0) out += ",\n  UNIQUE KEY `uq_" + t.name + "` (`" + second + "`)";
  out += ",\n  KEY `idx_" + t.name + "_" + second + "` (`" + second + "`,`id`)";
  if (random.below(3) == 0) {
    out += ",\n  CONSTRAINT `fk_" + t.name + "` FOREIGN KEY (`" + second +
           "`) REFERENCES `app0_users` (`id`) ON DELETE CASCADE";
  }
  // The counter starts between 1 and 100000. The quoted comment puts a comma behind the closed
  // column list, where it must not be taken for a column separator.
  out += "\n) ENGINE=InnoDB AUTO_INCREMENT=" + std::to_string(1 + random.below(100000)) +
         " DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_0900_ai_ci COMMENT='rows of " + t.name + ", kept'" + ";\n";
  out += "/*!40101 SET character_set_client = @saved_cs_client */;\n\n";
}

void appendPostgresPreamble(std::string& out) {
  out +=
      "--\n-- PostgreSQL database dump\n--\n\n"
      "-- Dumped from database version 15.6\n"
      "-- Dumped by pg_dump version 15.6\n\n"
      "SET statement_timeout = 0;\n"
      "SET client_encoding = 'UTF8';\n"
      "SET standard_conforming_strings = on;\n"
      "SELECT pg_catalog.set_config('search_path', '', false);\n"
      "SET default_tablespace = '';\n"
      "SET default_table_access_method = heap;\n\n";
}

// Only the columns and an optional check stand inside CREATE TABLE; the sequence, primary key and
// index follow as statements of their own, which a reader has to pass over to reach the next
// table. One draw is made here against three for MySQL, so from the second table on the two styles
// draw differently for the same seed.
void appendPostgresTable(std::string& out, const TableColumns& t, Random& random) {
  out += "--\n-- Name: " + t.name + "; Type: TABLE; Schema: public; Owner: app\n--\n\n";
  out += "CREATE TABLE public." + t.name + " (\n";
  for (size_t i = 0; i < t.columns.size(); ++i) {
    out += "    ";
    out += t.columns[i].first;
    out += ' ';
    out += t.columns[i].second;
    // Here the last column may end the list, so the comma goes between columns only, and the check
    // constraint brings its own.
    if (i + 1 < t.columns.size()) out += ",\n";
  }
  if (random.below(3) == 0) out += ",\n    CONSTRAINT " + t.name + "_id_check CHECK ((id > 0))";
  out += "\n);\n\n\n";
  out += "ALTER TABLE public." + t.name + " OWNER TO app;\n\n";
  out += "--\n-- Name: " + t.name + "_id_seq; Type: SEQUENCE; Schema: public; Owner: app\n--\n\n";
  out += "CREATE SEQUENCE public." + t.name +
         "_id_seq\n    START WITH 1\n    INCREMENT BY 1\n    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\n\n";
  out += "ALTER TABLE ONLY public." + t.name + "\n    ADD CONSTRAINT " + t.name + "_pkey PRIMARY KEY (id);\n\n";
  // A table with id alone has no columns[1] to index.
  if (t.columns.size() > 1) {
    out += "CREATE INDEX idx_" + t.name + " ON public." + t.name + " USING btree (" + t.columns[1].first + ");\n\n";
  }
}

}  // namespace

std::string generateSchema(const SchemaShape& shape) {
  // Seeded afresh in each call, so equal shapes give equal text whatever was generated before.
  Random random(shape.seed);
  std::string out;
  const bool mysql = shape.style == DumpStyle::kMysql;
  mysql ? appendMysqlPreamble(out) : appendPostgresPreamble(out);
  // Both limits must be reached, so tables is a minimum once minBytes asks for more: 1 table with
  // a large minBytes keeps adding tables until the text is long enough. Tables are added whole, so
  // the result can run past minBytes by part of a table and the closing comment.
  for (size_t i = 0; i < shape.tables || out.size() < shape.minBytes; ++i) {
    const TableColumns t = pickTable(shape, i, random);
    mysql ? appendMysqlTable(out, t, random) : appendPostgresTable(out, t, random);
  }
  out += mysql ? "-- Dump completed\n" : "--\n-- PostgreSQL database dump complete\n--\n\n";
  return out;
}

std::string generateLongLineSchema(size_t lineBytes, uint64_t seed) {
  Random random(seed);
  std::string out;
  appendMysqlPreamble(out);
  out += "CREATE TABLE `workflow_states` (\n  `id` bigint unsigned NOT NULL AUTO_INCREMENT,\n";
  // Measured from here so that the preamble and the id column do not count towards lineBytes.
  const size_t lineBegin = out.size();
  out += "  `state` enum(";
  // The length is tested before each value, so the line passes lineBytes by part of a value and
  // the text that closes it. The opening text is already 15 bytes, so lineBytes must be larger for
  // the enum to get a value.
  for (size_t n = 0; out.size() - lineBegin < lineBytes; ++n) {
    if (n > 0) out += ',';
    // The running number keeps the values distinct even when the random part repeats, as in 's0_7'
    // and 's1_7'.
    out += "'s" + std::to_string(n) + "_" + std::to_string(random.below(1000000)) + "'";
  }
  out += ") NOT NULL DEFAULT 's0',\n  `created_at` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,\n";
  out += "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n";
  return out;
}

}  // namespace vask::bench
