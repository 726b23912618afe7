#include "Lien.h"

namespace {
// Until the bus link exists: nothing runs and nothing answers.
class LienAbsent : public LienMesurion {
public:
    bool enCours() override { return false; }
    bool lance(const QString&) override { return false; }
    bool ouvre(const QString&, const QString&, const QString&) override { return false; }
    bool execute(const QString&) override { return false; }
    void ferme() override {}
};

LienMesurion* installe = nullptr;
}  // namespace

LienMesurion& LienMesurion::current()
{
    static LienAbsent absent;
    return installe ? *installe : absent;
}

void LienMesurion::setCurrent(LienMesurion* lien) { installe = lien; }
