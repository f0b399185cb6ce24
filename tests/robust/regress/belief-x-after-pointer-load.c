/* After LDX through a local pointer, an LDX of a global counter or the XGDX of an index,
   X is no longer the frame copy: the checking mode reported "X=S+1, but ...", a belief
   that lagged behind the instruction (the code took the frame copy again before it used
   it). Found by wholetest (seeds 32, 38, 144, 153, 156).
   Returns 0 when every check passes, else the number of the first that fails. */
char gb[4];
int ga[8];
int rt[8] = {1, 2, 3, 4, 5, 6, 7, 8};

deref()
{
	char *p;
	int x;
	x = 7;
	p = gb;
	*p;
	return x;
}

bump()
{
	int x;
	x = 7;
	if (++ga[6])
		x = x + 1;
	return x;
}

table()
{
	int k, s;
	s = 0;
	k = 3;
	while (k--) {
		rt[k];
		s = s + k;
	}
	return s;
}

main()
{
	if (deref() != 7)
		return 1;
	if (bump() != 8)
		return 2;
	if (table() != 3)
		return 3;
	return 0;
}
