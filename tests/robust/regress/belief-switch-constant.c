/* A switch on a constant whose case groups hold a value past 255 and an empty
   expression statement: N and Z do not reflect B at a case (the checking mode
   reported "NZ=B, but ...").
   Found by wholetest (seed 5).
   Returns 0 when every check passes, else the number of the first that fails. */
f()
{
	int l1;
	l1 = 250;
	switch (0) {
	case 4:
	case 0:
	case 315:
		++l1;
		break;
	case 3:
		1;
		break;
	default:
		break;
	}
	return l1;
}

main()
{
	if (f() != 251)
		return 1;
	return 0;
}
