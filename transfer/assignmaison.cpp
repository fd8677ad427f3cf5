#include "assignmaison.h"

#include "tmemorystream.h"
#include "trichedit.h"
#include "tstrings.h"

void AssignMaison(const TStringList &source, TRichEdit *&target)
{
    const int count = source.Count();
    target->Lines().SetCapacity(count); // the view keeps no capacity of its own and ignores it
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    target->Lines().LoadFromStream(stream);
}
