<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain" class="Ground" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <properties>
  <property name="biome" value="forest"/>
</properties>
 <image source="../terrain.png" width="64" height="32"/>
 <tile id="7" probability="0.1">
  <animation>
   <frame tileid="0" duration="500"/>
   <frame tileid="7" duration="500"/>
  </animation>
 </tile>
</tileset>
