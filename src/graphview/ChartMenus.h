#pragma once
// The menu bars of the polar (704) and Smith (706) graph windows, and the
// commands the two chart views answer.
// Registers both menu records with the frame's menus.
void RegisterChartMenus();
