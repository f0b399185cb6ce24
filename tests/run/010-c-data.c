/* Data laid out by the compiler, checked by code in #asm blocks at file level.
   Returns 0 when every check passes, else the number of the first that fails. */
int table[4] = {10, 20, 30, 65476};  /* no unary minus in initialisers: 65476 is -60 */
char bytes[] = "AZ";
char *names[2] = {"a", "bc"};
int total;
static int spare;
direct char dcount;
direct int dword;
unsigned big[3][2];

#asm
	CSEG
	GLOBAL	_main
_main:
; 1: the int table, high byte first, sums to 0
	LDD	#0
	STD	total
	LDX	#table
	LDAB	#4
	STAB	dcount
L100:
	LDD	total
	ADDD	0,X
	STD	total
	INX
	INX
	DEC	dcount
	BEQ	L101
	JMP	L100
L101:
	LDD	total
	BEQ	L102
	LDD	#1
	RTS
L102:
; 2: the char array holds the string and its zero
	LDAA	bytes
	CMPA	#65
	BNE	L190
	LDAA	bytes+1
	CMPA	#90
	BNE	L190
	TST	bytes+2
	BEQ	L103
L190:
	LDD	#2
	RTS
L103:
; 3: the pointer table points at the pooled literals
	LDX	names+2
	LDAA	0,X
	CMPA	#98
	BNE	L191
	LDAA	2,X
	BEQ	L104
L191:
	LDD	#3
	RTS
L104:
; 4: direct variables sit in the direct page, one after the other
	LDD	#dword
	SUBD	#dcount
	SUBD	#1
	BEQ	L105
	LDD	#4
	RTS
L105:
	LDD	#dcount
	SUBD	#256
	BCS	L106
	LDD	#4
	RTS
L106:
; 5: the flat array and the static are in the data section, cleared at start
	LDD	big+10
	ADDD	spare
	BEQ	L107
	LDD	#5
	RTS
L107:
; 6: a jump over more than 127 bytes stays long
	JMP	L108
	DS	200
L108:
	LDD	#0
	RTS
#endasm
