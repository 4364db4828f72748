#pragma once
// The main menu "Menu": the title with the robot, one player and two players,
// settings (music, sounds, three game options, credits, links behind the
// grown-ups' gate) and the language panel.

void RegisterMenuScene();
void BuildMenuScene();
