// The baseline for the benchmark: a program that does nothing, so that what
// the C run-time's start-up and exit cost can be told from the listing's.
int main() {}
