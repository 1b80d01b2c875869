// hdr

package db

var (
//= 1
 )
