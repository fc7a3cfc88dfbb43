#pragma once
// The project-creation actions and effect results travel inside a panel
// control event, so they are declared with the records the envelope carries;
// the project-creation surface records beside this header name them from here.
#include "protocol/envelope/project_creation_action.h"
