#include "refill.h"

#include "assignmaison.h"
#include "trichedit.h"

void refillCycle(RefillWay way, const TStringList &source, TRichEdit *&view)
{
    UpdateBracket bracket(view->Lines());
    view->Clear();
    if (way == RefillWay::Standard)
        view->Lines().Assign(source);
    else
        AssignMaison(source, view);
}

const char *resultPrefix(RefillWay way)
{
    return way == RefillWay::Standard ? "RichEdit1.Assign Standard : mis "
                                      : "AssignMaison(SLSource,RichEdit1) : mis ";
}
