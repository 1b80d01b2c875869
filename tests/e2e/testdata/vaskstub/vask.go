// Package vask stands in for the runtime query library in the tests that
// build generated code: it declares what that code uses, with the library's
// names and types, and nothing else.
package vask

// Table describes a table of the schema, or a query used as one.
type Table struct {
	Name         string
	FieldCount   int
	DerivedTable Query
}

// Query is a statement that a derived table selects from.
type Query interface {
	SQL() (string, []any)
}

// Field names a column as "table.column", or all of them as "table.*".
type Field string
