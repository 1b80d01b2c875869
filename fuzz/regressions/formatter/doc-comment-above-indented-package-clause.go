//
 package d