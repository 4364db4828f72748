#pragma once
// The maker's logo scene "Company", loaded on top of the launch scene; it
// hands over to "Menu" once the start-up gate allows it.

void RegisterCompanyScene();
void BuildCompanyScene();
