/* pending: after a char store (LDAB #n, STAB) the generator still believes N and Z reflect D (tovcc --check: "NZ=D, but ...")
   The values are right; the belief is not. Found in nearly every wholetest program.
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
