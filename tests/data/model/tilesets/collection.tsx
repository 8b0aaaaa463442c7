<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="things" tilewidth="32" tileheight="48" tilecount="3" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="16" height="16" source="../collection/rock.png"/>
 </tile>
 <tile id="2" type="Tree">
  <image width="32" height="48" source="../collection/tree.png"/>
 </tile>
 <tile id="3">
  <image width="24" height="8" source="../collection/sign.png"/>
 </tile>
</tileset>
