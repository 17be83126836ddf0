-- The rows of the parts database the program ships with: the category
-- tree's skeleton, which the category menus and the parts browsers read.
INSERT INTO [categories] ([id], [name], [bCategory], [bOpen]) VALUES (1, 'root', 0, 1);
INSERT INTO [categories] ([id], [name], [bCategory], [bOpen]) VALUES (2, 'Analog', 0, 0);
INSERT INTO [categories] ([id], [name], [bCategory], [bOpen]) VALUES (3, 'Digital', 0, 0);
INSERT INTO [category parents] ([parentID], [childID], [position]) VALUES (1, 2, 0);
INSERT INTO [category parents] ([parentID], [childID], [position]) VALUES (1, 3, 1);
