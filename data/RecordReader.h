#pragma once
// The record reader: turns the open load record set into the pattern set. Success or
// failure is left in LoadFailed; the record set is closed on every exit, the data
// connection after a successful read.
void readddata();
