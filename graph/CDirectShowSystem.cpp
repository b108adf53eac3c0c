#include "graph/CDirectShowSystem.h"

#include "graph/CDirectShowFilter.h"

CDirectShowSystem* CDirectShowSystem::sSystem = nullptr;

CDirectShowSystem::CDirectShowSystem()
{
    // Last step of construction: failures while the system probed stay silent, later ones show.
    CDirectShowFilter::sPromptError = true;
    if (sSystem == nullptr)
        sSystem = this;
}

CDirectShowSystem::~CDirectShowSystem()
{
    if (sSystem == this)
        sSystem = nullptr;
}
