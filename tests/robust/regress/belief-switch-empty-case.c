/* A switch (on a constant or a variable) where a case group is entered both by the tests
   and by falling through: A, B and Z are not believed to hold more than they do at its
   statements (the checking mode reported "B=0, but ...", "Z=D, but ...", "A=0, but ...").
   Found by wholetest (seeds 1, 9, 50002, 50003, 50014, 50080, 50579, 60005, 60018 and
   most of the checking mode's reports since).
   Returns 0 when every check passes, else the number of the first that fails. */
f()
{
	int r;
	r = 5;
	switch (2) {
	case 1:
		;
	case 7:
		;
	case 0:
		break;
	default:
		;
	}
	return r;
}

g()
{
	int r;
	r = 5;
	switch (1) {
	case 7:
	case 5:
	case 301:
		r = 6;
	case 4:
		break;
	default:
		r = r + 2;
	}
	return r;
}

h()
{
	char l0;
	l0 = 148;
	switch (0) {
	case 4:
	case 312:
		;
	case 0:
		l0--;
	case 3:
		;
	case 6:
		break;
	default:
		break;
	}
	return l0;
}

k()
{
	unsigned l1;
	int r;
	r = 1;
	l1 = 32767;
	switch (l1) {
	case 7:
	case 0:
		;
	case 6:
	case 3:
		r = 2;
		break;
	}
	return r;
}

main()
{
	if (f() != 5)
		return 1;
	if (g() != 7)
		return 2;
	if (h() != 147)
		return 3;
	if (k() != 1)
		return 4;
	return 0;
}
