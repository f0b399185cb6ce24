/* After a char store (LDAB #n, STAB) N and Z reflect B alone: the generator must not
   believe they reflect D (the checking mode reported "NZ=D, but ..."). The values were
   right. Found in nearly every wholetest program.
   Returns 0 when every check passes, else the number of the first that fails. */
f()
{
	char l0;
	char l1;
	int x;
	x = 0xE500;
	l0 = 204;
	l1 = 47;
	return x + l0 + l1;
}

main()
{
	if (f() != 0xE5FB)
		return 1;
	return 0;
}
