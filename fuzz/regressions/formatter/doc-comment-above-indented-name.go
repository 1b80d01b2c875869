// hdr

package db
// hdr
var 
// •
 dDBD