// Symbol table ranges and probing, the text numbers, the node heap and type sizes.
#include <gtest/gtest.h>

#include <string>

#include "driver/tovik.h"

namespace {

struct Fresh {
  std::string lines = std::string(64, '\n');
  Fresh() {
    FILE *null = fopen("/dev/null", "w");
    // the reporter reads "the next line" from here
    start_stream(fmemopen(const_cast<char *>(lines.data()), lines.size(), "r"), "t.c", null, null);
  }
  ~Fresh() {
    out_flush();
  if (soutf) fclose(soutf);
    if (fnp[0].fp) fclose(fnp[0].fp);
    fnp[0].fp = nullptr;
    soutf = nullptr;
    errf = stdout;
    reset_all();
  }
};

u16 hash_of(const std::string &n) {
  u16 h = 0;
  for (char c : n) h = static_cast<u16>(h * 7 + c);
  return h;
}

// Raises through the reporter; the message it reported is returned.
template <class F> std::string raised(F f) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *old = errf;
  errf = open_memstream(&buf, &len);
  try {
    f();
  } catch (Resume &) {
  } catch (CompileEnd &) {
  }
  fclose(errf);
  errf = old;
  std::string s(buf ? buf : "", len);
  free(buf);
  return s;
}

TEST(Symtab, CollidingNamesTakeConsecutiveSlots) {
  Fresh f;
  // two new names whose hashes agree modulo 4000
  std::string a = "v0", b;
  for (int i = 1; i < 1000000 && b.empty(); i++) {
    std::string n = "v" + std::to_string(i);
    if (hash_of(n) % 4000 == hash_of(a) % 4000) b = n;
  }
  ASSERT_FALSE(b.empty());
  scopy(a.c_str());
  int sa = gsearch(1);
  scopy(b.c_str());
  int sb = gsearch(1);
  EXPECT_EQ(sa, hash_of(a) % 4000);
  EXPECT_EQ(sb, (sa + 1) % 4000);
  scopy(b.c_str());
  EXPECT_EQ(gsearch(1), sb);
  EXPECT_EQ(ntable[sb]->sc, SC_NAMED);
}

TEST(Symtab, ReleasedNameIsSkippedAndDefinedAgainFurtherOn) {
  Fresh f;
  scopy("m");
  int s = gsearch(0);
  ntable[s]->sc = SC_RELEASED;
  scopy("m");
  int t = gsearch(0);
  EXPECT_NE(s, t);
  EXPECT_EQ(t, s + 1);
  EXPECT_STREQ(chp[ntable[s]->nm], "m");
}

TEST(Symtab, LocalsAreFreshForEveryFunction) {
  Fresh f;
  scopy("i");
  int l = lsearch(0);
  EXPECT_GE(l, LOCAL_BASE);
  EXPECT_LT(l, LOCAL_BASE + LOCAL_SLOTS);
  ntable[l]->sc = SC_LOCAL;
  scopy("i");
  EXPECT_EQ(lsearch(0), l);
  ntable[l]->sc = SC_FREE;  // the compile loop releases the range
  scopy("j");
  hash = hash_of("i");  // a name that probes to the same slot claims it
  EXPECT_EQ(lsearch(0), l);
  EXPECT_STREQ(chp[ntable[l]->nm], "j");
}

TEST(Symtab, TextNumbersEndAt1999) {
  Fresh f;
  while (chpend < 1999) regchp("x");
  EXPECT_EQ(regchp("x"), 1999);
  EXPECT_NE(raised([] { regchp("y"); }).find("Character heap Over flow "), std::string::npos);
}

TEST(Symtab, FullRangesAndHeapAreReported) {
  Fresh f;
  for (int i = LOCAL_BASE; i < LOCAL_BASE + LOCAL_SLOTS; i++) {
    ntable[i] = new Entry{};
    ntable[i]->sc = SC_LOCAL;
  }
  scopy("k");
  EXPECT_NE(raised([] { lsearch(0); }).find(" Undifined local symbol "), std::string::npos);
  EXPECT_NE(raised([] { heap_need(CHEAPSIZE); }).find(" character que overflow "), std::string::npos);
}

TEST(NodeHeap, AccessorsAndBothSides) {
  Fresh f;
  EXPECT_EQ(car(-1), -1);
  EXPECT_EQ(car(-2), -1);
  EXPECT_EQ(car(-3), -1);
  EXPECT_EQ(cadr(-1), 0);
  EXPECT_EQ(car(3000), -1);
  EXPECT_EQ(cadr(2999), -1);
  mode = 1;
  int g = list3(7, 8, 9);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(gfree, 4);
  EXPECT_EQ(lfree, 3000);
  mode = 9;
  int t = list2(5, 6);
  EXPECT_EQ(t, 2998);
  EXPECT_EQ(cadr(t), 6);
  EXPECT_EQ(list6(1, 2, 3, 4, 5, 6), 2992);
  EXPECT_EQ(cadddddr(2992), 6);
  mode = 1;
  int c = chain3(7, 1, 0);
  chain3(7, 2, c);
  chain3(7, 3, c);
  EXPECT_EQ(cadr(caddr(caddr(c))), 3);
  mode = 9;
  EXPECT_NE(raised([] { getfree(3000); }).find(" Sorry symbols number is too many "), std::string::npos);
}

TEST(Types, SizesAndReversal) {
  Fresh f;
  mode = 1;
  EXPECT_EQ(size(TY_INT), 2);
  EXPECT_EQ(size(TY_CHAR), 1);
  EXPECT_EQ(size(TY_UNSIGNED), 2);
  EXPECT_EQ(size(list2(TY_PTR, TY_CHAR)), 2);
  EXPECT_EQ(size(list2(TY_FUNC, TY_CHAR)), 1);
  EXPECT_EQ(size(list3(TY_ARRAY, TY_CHAR, 40)), 40);
  EXPECT_EQ(size(list3(TY_ARRAY, TY_INT, 6)), 12);
  // int *x[5]: built outside-in as (-4, (-5, -1, 5)), reversed to (-5, (-4, -1), 5)
  int arr = list3(TY_ARRAY, TY_INT, 5);
  type = list2(TY_PTR, arr);
  reverse(TY_INT);
  EXPECT_EQ(car(type), TY_ARRAY);
  EXPECT_EQ(car(cadr(type)), TY_PTR);
  EXPECT_EQ(cadr(cadr(type)), TY_INT);
  EXPECT_EQ(size(type), 10);
  // int (*f)(): (-8, (-4, -1)) becomes (-4, (-8, -1))
  int ptr = list2(TY_PTR, TY_INT);
  type = list2(TY_FUNC, ptr);
  reverse(TY_INT);
  EXPECT_EQ(car(type), TY_PTR);
  EXPECT_EQ(car(cadr(type)), TY_FUNC);
  EXPECT_EQ(size(type), 2);
  int open = list2(TY_STRUCT, -1);
  EXPECT_NE(raised([open] { size(open); }).find("Declare 10 error at strage assign "), std::string::npos);
  int bad = list2(-20, 0);
  EXPECT_NE(raised([bad] { size(bad); }).find("Array size discription error "), std::string::npos);
}

}  // namespace
