<tileset tilewidth="16">
 <image
