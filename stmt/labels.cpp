// Label numbers, label state tables and the goto labels of a function.
#include "driver/tovik.h"

i16 labelno = 1;
i16 lbase;
i16 used[NLABELS];
i16 taflg[NLABELS];
i16 tbflg[NLABELS];
i16 tzflg[NLABELS];
i16 lablist[NLABELS];
i16 labcount;

void lblink(int k) {
  if (k == -2) {
    for (int i = 0; i < labcount && i < NLABELS; i++) {
      int s = lablist[i];
      if (s >= 0 && s < NSLOTS && ntable[s]) ntable[s]->sc = SC_RELEASED;
    }
    k = -1;
  }
  if (k == -1) {
    for (auto &l : lablist) l = -1;
    labcount = 0;
    return;
  }
  if (labcount < NLABELS) lablist[labcount++] = static_cast<i16>(k);
}
