// The floor of the compile benchmark: a process that starts and ends, linked as tovik is.
int main() { return 0; }
