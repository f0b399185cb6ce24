/* a switch on a constant with empty case groups: at a case B was believed to hold a value it does not (tovcc --check: "B=0, but ...")
   Found by wholetest (seeds 1, 9).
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

main()
{
	if (f() != 5)
		return 1;
	return 0;
}
